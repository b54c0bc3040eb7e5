// How the painter fits a caption too long for its widget, with the game's font: shrunk, but not
// past its floor; past that, words are cut short with "..." and numbers shrink on.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>

#include "engine/render/ui_painter.h"

namespace {

struct CaptionFit : ::testing::Test {
    void SetUp() override {
        ImGui::CreateContext();
        eng::render::UiPainter::loadFonts();
        ImGui::GetIO().Fonts->Build();
    }
    void TearDown() override { ImGui::DestroyContext(); }
};

TEST_F(CaptionFit, PastItsFloorAWordIsCutAndANumberShrinks) {
    using eng::render::placeText;
    const eng::ScreenRect box{0, 0, 120, 40};
    const float asked = 30, floor = 20;
    auto width = [](const std::string& t, float size) {
        return ImGui::GetIO().Fonts->Fonts.back()->CalcTextSizeA(size, FLT_MAX, 0, t.c_str()).x;
    };
    struct Row {
        std::string text;
        bool keepEnd, cut;
    };
    const Row rows[] = {
        {"Ana", false, false},                  // fits as asked
        {"Alexandrina Wolfgang", false, true},  // its start, then "..."
        {"Alexandrina Wolfgang", true, true},   // being typed in: "...", then its end
        {"Żółć Łukaszewicz", false, true},      // cut between whole letters
        {"Żółć Łukaszewicz", true, true},
        {"9999999999999999", false, false},  // a number shrinks on
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + (r.keepEnd ? ", its end kept" : ""));
        auto p = placeText(r.text, box, asked, 1, 1, floor, r.keepEnd);
        EXPECT_LE(p.bounds.w, box.w + 0.5f) << "wider than its widget";
        if (!r.cut) {
            EXPECT_EQ(p.cut, "");
            continue;
        }
        EXPECT_FLOAT_EQ(p.size, floor);
        ASSERT_GT(p.cut.size(), 3u);
        const std::string kept = r.keepEnd ? p.cut.substr(3) : p.cut.substr(0, p.cut.size() - 3);
        EXPECT_EQ(r.keepEnd ? p.cut.substr(0, 3) : p.cut.substr(p.cut.size() - 3), "...");
        EXPECT_EQ(r.keepEnd ? r.text.substr(r.text.size() - kept.size()) : r.text.substr(0, kept.size()),
                  kept);
        // The most that fits: a character more would not, and no half of one is kept.
        const std::size_t at = r.keepEnd ? r.text.size() - kept.size() : kept.size();
        EXPECT_NE(static_cast<unsigned char>(r.text[at]) & 0xC0, 0x80u) << "a letter split";
        std::size_t more = at;
        if (r.keepEnd) {
            do --more;
            while ((static_cast<unsigned char>(r.text[more]) & 0xC0) == 0x80);
            EXPECT_GT(width("..." + r.text.substr(more), floor), box.w);
        } else {
            do ++more;
            while ((static_cast<unsigned char>(r.text[more]) & 0xC0) == 0x80);
            EXPECT_GT(width(r.text.substr(0, more) + "...", floor), box.w);
        }
    }
    // No floor asked (the tools' text): shrunk to fit, whatever it says.
    EXPECT_EQ(placeText("Alexandrina Wolfgang", box, asked, 1).cut, "");
}

}  // namespace
