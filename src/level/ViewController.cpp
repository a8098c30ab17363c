/*
 * Swaps two view objects, judging by the follow view's own active flag; the incoming one is
 * switched on before the outgoing goes off.
 */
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
    t.EH_FIELD(topDownView).Required().EH_FIELD(followView).Required();
    t.EH_OP(switchCamera);
}
