/*
 * Checks how the distribution's name is read from release text, and how that name is then sorted
 * into a family. Both work on strings in memory, so no file is opened.
 */
#include "probes.h"

#include <gtest/gtest.h>

TEST(Dist, TakesTheFirstPrettyName) {
    const struct {
        std::string in, want;
    } cases[] = {
        {"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'\n", "'Arch Linux'"},
        {"PRETTY_NAME=\"  NixOS 24.05  \"\n", "NixOS 24.05"},
        {"PRETTY_NAME=\"Arch\" \n", "Arch\""}, // quotes go before white space
        {"PRETTY_NAME=\"\"\"Arch \"x\" Linux\"\"\n", "Arch \"x\" Linux"},
        {"PRETTY_NAME=Arch\nPRETTY_NAME=Debian\n", "Arch"},
        {"PRETTY_NAMES=\"x\"\n", "PRETTY_NAMES=\"x"},
        {"PRETTY_NAME\n", "PRETTY_NAME"},
        {" PRETTY_NAME=x\n", ""},
        {"PRETTY_NAME=Debian\\ 12\r\n", "Debian\\ 12"},
        {"NAME=x\nID=y", ""},
        {"", ""},
        {"NAME=x\n" + std::string(70000, 'x') + "\nPRETTY_NAME=late\n", ""},
        {"PRETTY_NAME=early\n" + std::string(70000, 'x') + "\n", "early"},
    };
    // In the PRETTY_NAMES case the key stays, so the text starts with P and only the closing quote
    // is stripped. The 70000-byte line ends the reading: a name after it is not found, one before
    // it is.
    for (const auto &c : cases) {
        EXPECT_EQ(parseRelease(textSource(c.in)), c.want) << testing::PrintToString(c.in);
    }
}

// The match is a case-sensitive prefix, so "Archcraft" counts as Arch while "Arc" and " Arch" do
// not. "error" is what getDist gives when the release file cannot be opened, and it must fall to
// None.
TEST(Dist, FamilyByTheStartOfTheName) {
    const struct {
        std::string_view name;
        Family want;
    } cases[] = {
        {"Arch Linux", Family::Arch},
        {"Archcraft", Family::Arch},
        {"Debian GNU/Linux 12 (bookworm)", Family::Debian},
        {"NixOS 24.05 (Uakari)", Family::NixOS},
        {"arch", Family::None},
        {"Nix", Family::None},
        {"NixO", Family::None},
        {"Debia", Family::None},
        {"Arc", Family::None},
        {"debian", Family::None},
        {" Arch", Family::None},
        {"Ubuntu 24.04 LTS", Family::None},
        {"", Family::None},
        {"error", Family::None},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(distFamily(c.name), c.want) << c.name;
    }
}
