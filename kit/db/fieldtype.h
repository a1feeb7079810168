#pragma once
// Value types of dataset fields and of query parameters.
#include <QString>

namespace kit {

enum class FieldType {
    Unknown,
    String,     // text of a given size
    Integer,    // 32-bit integer
    LargeInt,   // 64-bit integer
    Float,      // double
    FixedPoint, // decimal with at most four decimals, kept rounded to them
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,       // long text
    Blob,       // bytes
};

QString fieldTypeName(FieldType t);

} // namespace kit
