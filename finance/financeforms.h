#pragma once
// The general-ledger windows, registered for the main menu.
void registerfinanceforms();
