// The colour rule every backend paints through: system colours are the scheme's own, except
// that the highlight under the fixed black and red verdict stays light, and a bevel's shadow
// stays clearly darker than its highlight.
#include "Graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// A scheme that answers from a table, and fails the test when asked for a colour it lacks.
struct Scheme {
    std::map<TColor, TRGB> colours;
    TRGB operator()(TColor color) const
    {
        const auto found = colours.find(color);
        if (found == colours.end()) {
            ADD_FAILURE() << "the scheme was asked for " << std::hex << color;
            return 0;
        }
        return found->second;
    }
};

// WCAG's contrast ratio, computed the plain way, with the maths library.
double ReferenceContrast(TRGB a, TRGB b)
{
    const auto luminance = [](TRGB c) {
        const auto linear = [](unsigned v) {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c >> 16 & 0xFF) + 0.7152 * linear(c >> 8 & 0xFF) + 0.0722 * linear(c & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ColorRule, ContrastIsWcagsForEveryLevelOfEachComponent)
{
    for (TRGB level = 0; level < 256; ++level)
        for (int shift : {16, 8, 0}) {
            const TRGB colour = level << shift;
            for (TRGB other : {0x000000u, 0xFFFFFFu, 0x808080u})
                ASSERT_NEAR(ContrastRatio(colour, other), ReferenceContrast(colour, other), 1e-12)
                    << std::hex << colour << " against " << other;
        }
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-12);
}

TEST(ColorRule, FixedColoursAreThemselvesWithoutAskingTheScheme)
{
    const Scheme none;
    EXPECT_EQ(ColorToRGB(clBlack, none), 0x000000u);
    EXPECT_EQ(ColorToRGB(clRed, none), 0xFF0000u);
    EXPECT_EQ(ColorToRGB(clYellow, none), 0xFFFF00u);
}

TEST(ColorRule, SystemColoursAreTheSchemesOwnHoweverUnreadable)
{
    // Button face and text nearly alike, a black field: the rule leaves them to the scheme.
    const Scheme scheme{{{clBtnFace, 0x202020}, {clWindowText, 0x262626}, {clWindow, 0x000000},
                         {clGrayText, 0x212121}, {clBtnShadow, 0x101010}}};
    for (TColor color : {clBtnFace, clWindowText, clWindow, clGrayText, clBtnShadow})
        EXPECT_EQ(ColorToRGB(color, scheme), scheme(color)) << std::hex << color;
}

TEST(ColorRule, TheHighlightStaysLightEnoughForBlackAndRedText)
{
    const struct {
        TRGB scheme;
        TRGB painted;
    } cases[] = {
        {0xFFFFFF, 0xFFFFFF},  // classic white
        {0xFFFFE0, 0xFFFFE0},  // a light cream keeps black at 15:1 and red at 3.9:1
        {0xF0F0F0, 0xFFFFFF},  // light, yet red on it falls below 3.9:1
        {0x808080, 0xFFFFFF},  // mid grey (a dark scheme's light colour)
        {0x3C3F41, 0xFFFFFF},  // dark
        {0xFFFF00, 0xFFFFFF},  // yellow: black reads, red does not
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToRGB(clBtnHighlight, Scheme{{{clBtnHighlight, c.scheme}}}), c.painted)
            << std::hex << c.scheme;
}

TEST(ColorRule, ABevelShadowIsTheSchemesOnlyWhenClearlyDarkerThanTheHighlight)
{
    const struct {
        TRGB shadow, highlight, painted;
    } cases[] = {
        {0x808080, 0xFFFFFF, 0x808080},  // classic
        {0x31363B, 0xFFFFFF, 0x31363B},  // a dark scheme's own dark
        {0xFFFFFF, 0xFFFFFF, 0x808080},  // high contrast: both white
        {0xE0E0E0, 0xFFFFFF, 0x808080},  // darker, but not clearly
        {0x000000, 0x000000, 0x808080},  // not darker at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(BevelShadow(c.shadow, c.highlight), c.painted) << std::hex << c.shadow << " under " << c.highlight;
}

} // namespace
