#pragma once
// Registers the consignment windows with the main window.
void registerconsignmentforms();
