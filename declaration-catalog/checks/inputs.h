#pragma once

// A method's declared inputs, checked against the objects of their file.

#include <string>
#include <string_view>
#include <vector>

#include "declaration-catalog/declaration_checks.h"
#include "declaration-model/input_file.h"

namespace korvela::catalog::checks {

namespace message {
inline constexpr std::string_view kOneSourceOnly = "an input is a value, a row_value, or an object with its depends_on";
}  // namespace message

// Input i at `at` + "/" + i: its children first (so faults are found depth first),
// then what it names of the file's objects, what it accepts and where its value
// comes from. Example and default become compact JSON texts.
Checked<std::vector<IntegrationInput>> check_declared_inputs(std::vector<model::InputFile> inputs, std::string_view at,
                                                             const std::vector<std::string>& object_names);

}  // namespace korvela::catalog::checks
