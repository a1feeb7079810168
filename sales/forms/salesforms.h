#pragma once
// The sales layer's windows, registered once with the main window by class
// name (the menu entries name the class and the kind).
void registersalesforms();
