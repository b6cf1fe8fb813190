#pragma once

// A time signature: `numerator` notes of the value 1 / `denominator` to the bar.
struct TimeSignature
{
    int numerator = 4;
    int denominator = 4;

    // The bar's length in quarter notes.
    double barLength() const noexcept { return numerator * 4.0 / denominator; }

    bool operator== (const TimeSignature& o) const noexcept { return numerator == o.numerator && denominator == o.denominator; }
    bool operator!= (const TimeSignature& o) const noexcept { return ! operator== (o); }
};
