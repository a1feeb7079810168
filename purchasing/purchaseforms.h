#pragma once
// Registration of the purchasing windows the menu opens.
void registerpurchaseforms();
