#pragma once
#include <QString>

// The schema version this program works with, and its three numbers.
inline const QString schemaversion = QStringLiteral("4.5.23");
constexpr int schemamajor = 4;
constexpr int schemaminor = 5;
constexpr int schemabuild = 23;

QString programversiontext();
