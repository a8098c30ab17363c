/*
 * Gives the item hook an empty default, so overriding it is optional.
 */
#include "inventory/ItemScript.h"

void ItemScript::AddToInventory() {}
