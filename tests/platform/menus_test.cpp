// Menus on real widgets: separators and items without a caption.
#include "ui/menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

// "-" draws a line and nothing else: no dash is left on it for the style to print.
TEST(TMenuItem, ADashCaptionIsAPlainSeparator)
{
    TMainMenu bar;
    TMenuItem* help = bar.Add("Help1", "Help");
    TMenuItem* news = new TMenuItem(help, "News1", "News");
    TMenuItem* line = new TMenuItem(help, "N1", "-");
    new TMenuItem(help, "About2", "About");
    EXPECT_TRUE(line->Action()->isSeparator());
    EXPECT_TRUE(line->Action()->text().isEmpty());
    EXPECT_EQ(line->Caption(), "-");
    EXPECT_FALSE(news->Action()->isSeparator());
    // A separator given a caption becomes an item again.
    line->SetCaption("Winners");
    EXPECT_FALSE(line->Action()->isSeparator());
    EXPECT_EQ(line->Action()->text(), "Winners");
}

// Rooms the host does not run have no name: they take no line of the menu until they get one,
// and an item the program hides stays hidden whatever its caption.
TEST(TMenuItem, AnItemWithoutACaptionTakesNoSpace)
{
    TMainMenu bar;
    TMenuItem* rooms = bar.Add("CHATROOM1", "Chat Room");
    std::vector<TMenuItem*> items;
    for (int k = 1; k <= 6; ++k)
        items.push_back(new TMenuItem(rooms, "Room" + std::to_string(k), "closed"));
    const int six = rooms->Submenu()->sizeHint().height();
    for (int k = 0; k < 6; ++k)
        items[size_t(k)]->SetCaption(k < 3 ? "Room " + std::to_string(k + 1) : std::string());
    rooms->Submenu()->adjustSize();
    const int three = rooms->Submenu()->sizeHint().height();
    EXPECT_LT(three, six);
    EXPECT_GT(three, six / 3);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(items[size_t(k)]->Action()->isVisible(), k < 3) << k;
    EXPECT_TRUE(items[4]->Visible());   // the program's own setting is kept
    items[4]->SetCaption("Late Room");
    EXPECT_TRUE(items[4]->Action()->isVisible());
    items[4]->SetVisible(false);
    items[4]->SetCaption("Renamed");
    EXPECT_FALSE(items[4]->Action()->isVisible());
    // A top-level item is shown as the program says, caption or not.
    TMenuItem* top = bar.Add("Empty1", "");
    EXPECT_TRUE(top->Action()->isVisible());
}
