/*
 * Checks through a table of named cases how pickVariant chooses a theme variant. An environment
 * value of exactly "light" or "dark" wins over the OS. Any other environment value, including an
 * empty one or a differently cased one, falls back to the OS value, and when there is no OS value
 * the result is dark. PrintTo and the name generator both label each case by its name.
 */
#include "toolkit/driver/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace toolkit::driver {
namespace {

struct VariantCase {
  std::string name;
  // Null means no environment value is set, which is a different case from the empty string tested
  // below.
  const char* env;
  std::optional<ThemeVariant> os;
  ThemeVariant expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const VariantCase& c, std::ostream* os) {
  *os << c.name;
}

class PickVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(PickVariant, EnvironmentThenOsThenDark) {
  const auto& c = GetParam();
  EXPECT_EQ(pickVariant(c.env, c.os), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickVariant,
    ::testing::Values(VariantCase{"NothingSaysDark", nullptr, std::nullopt, kVariantDark},
                      VariantCase{"OsLight", nullptr, kVariantLight, kVariantLight},
                      VariantCase{"EnvLightOverOsDark", "light", kVariantDark, kVariantLight},
                      VariantCase{"EnvDarkOverOsLight", "dark", kVariantLight, kVariantDark},
                      VariantCase{"UnknownEnvFallsToOs", "blue", kVariantLight, kVariantLight},
                      VariantCase{"EmptyEnvFallsToDark", "", std::nullopt, kVariantDark},
                      VariantCase{"EnvIsCaseSensitive", "LIGHT", std::nullopt, kVariantDark}),
    [](const ::testing::TestParamInfo<VariantCase>& param) { return param.param.name; });

}  // namespace
}  // namespace toolkit::driver
