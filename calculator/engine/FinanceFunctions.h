// The five finance formulas on monthly payments and an annual rate, shared by the argument
// collector and the RPN syntax. Pure arithmetic: errors surface through the floating-point
// status that the engine reads after each key.
#pragma once

namespace finance {

// A first argument (payment, principal, amount), R annual rate as a fraction, T years.
// The monthly payment that repays principal a in t years.
double pmt(double a, double r, double t);
// The principal that a monthly payment a repays in t years.
double loan(double a, double r, double t);
// The fund needed to pay the amount a at the start of every month for t years.
double fund(double a, double r, double t);
// An investment of a with the monthly deposit d after t years.
double inv(double a, double r, double d, double t);
// The amount a deflated by the annual rate r over t years (compounded yearly).
double dflt(double a, double r, double t);

// The formula of a three-argument finance key ('D', 'F', 'L', 'P'); 0 for any other key.
double threeArgument(int key, double a, double r, double t);

}  // namespace finance
