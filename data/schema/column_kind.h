#pragma once

// What a column holds. The stored form follows from it: money is an INTEGER of 1/10000,
// date-times are TEXT "yyyy-MM-dd hh:mm:ss", yes/no is 0 or 1.
enum class ColumnKind {
    Money,
    Integer,
    Real,
    DateTime,
    YesNo,
    Text,
};
