#pragma once
// "PurchaseSample": a development screen for the purchase facade: a button per product with its
// price, Restore, the back end's name and the last message. It starts buying
// "InAppProductConsumable1" at once; the store stand-ins show their sheet (Buy, Cancel).
// Another back end: a BuildSettings.txtpb with another PublisherType in VOLLEY_SETTINGS_DIR.
void RegisterPurchaseSample();
