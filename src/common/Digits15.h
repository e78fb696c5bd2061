#pragma once

// The value's 15 significant decimal digits, correctly rounded, and the
// decimal exponent of the first one: value = d.dddd... x 10^exponent. Every
// number the program writes, rounds or compares as text starts from these.
struct Digits15 {
    static constexpr int kCount = 15;
    char digits[kCount];
    int exponent;
    // Digits up to the last one that is not a trailing zero (at least 1).
    int Length() const;
};

// For a positive, finite value.
Digits15 ToDigits15(double absValue);
