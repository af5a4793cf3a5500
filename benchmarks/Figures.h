#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// A measurement: it prints its own `name value` lines for the figures it was asked for.
struct Measurement {
    /// The figures it produces, in the order printed.
    std::vector<std::string> figures;
    /// Runs once; `wanted` tells which of its figures to print.
    std::function<int(const std::function<bool(const std::string&)>& wanted)> run;
};

/// Every measurement the program knows; each source file adds its own at start-up.
std::vector<Measurement>& measurements();

struct Registration {
    explicit Registration(Measurement m) { measurements().push_back(std::move(m)); }
};

/// The median of the samples (the mean of the middle two for an even count).
double median(std::vector<double> samples);

}  // namespace bench
