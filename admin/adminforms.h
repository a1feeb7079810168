#pragma once
// Makes the windows of the administration layer known to the main window.
void registeradminforms();
