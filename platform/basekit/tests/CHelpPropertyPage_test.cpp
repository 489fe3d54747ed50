/*
 * Checks that a property page returns its help id and converts to CPropertyPage.
 */
#include <gtest/gtest.h>

#include "CHelpPropertyPage.h"

TEST(CHelpPropertyPage, KeepsItsHelpIdAndIsAPropertyPage)
{
    CHelpPropertyPage page(3007, 0x36B10000);
    EXPECT_EQ(page.helpId(), 0x36B10000u);
    CPropertyPage* base = &page;
    EXPECT_NE(base, nullptr);
}
