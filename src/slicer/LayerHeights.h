#pragma once

// Layer n of a conversion is cut at its middle, low + (n + 1/2) t, and
// printed at first + n t, each reckoned afresh in double: a running float
// sum drifts off the heights where a model's faces lie.  t is the thickness
// as it was written (0.2, not the float 0.2000000030), so that a face at a
// height a whole number of half layers up (1.3 for 0.2 layers) is met
// exactly, as the model's own float coordinates of such decimals are.
double AsWritten(float value);

float LayerMiddle(float low, float thickness, int n);
float LayerPrintHeight(float first, float thickness, int n);
