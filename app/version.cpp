/*
 * Joins the program's name and schemaversion into one text.
 */
#include "app/version.h"

QString programversiontext()
{
    return QStringLiteral("Zomrel ") + schemaversion;
}
