#pragma once

// Rounds half away from zero on the value's 15-significant-digit decimal
// text, never on the binary value: 2.345 gives 2.35 at two places.
double Round_To(double value, int places);
