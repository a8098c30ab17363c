#include "level/ViewController.h"

void ViewController::switchCamera()
{
    if (followView->ActiveSelf())
    {
        topDownView->SetActive(true);
        followView->SetActive(false);
    }
    else
    {
        followView->SetActive(true);
        topDownView->SetActive(false);
    }
}

void ViewController::Describe(eh::TypeBuilder<Self>& t)
{
    t.FIELD(topDownView).Required().FIELD(followView).Required();
    t.OP(switchCamera);
}
