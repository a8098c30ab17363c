#include "inventory/SingleItem.h"
