// The program's style: the toolkit's own, with a menu bar's overflow picture loaded when drawn.
#include "ui/programstyle.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <memory>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(ProgramStyle, TheMenuBarsOverflowButtonShowsTheStylesOwnPicture)
{
    UseProgramStyle();
    QStyle* style = QApplication::style();
    UseProgramStyle();   // a second call keeps the style
    EXPECT_EQ(QApplication::style(), style);

    QMenuBar bar;
    auto* button = bar.findChild<QToolButton*>("qt_menubar_ext_button");
    ASSERT_NE(button, nullptr);
    QIcon icon = button->icon();
    ASSERT_FALSE(icon.isNull());
    // Drawn, it is the base style's picture, pixel for pixel.
    auto* proxy = qobject_cast<QProxyStyle*>(style);
    ASSERT_NE(proxy, nullptr);
    std::unique_ptr<QStyle> plain(QStyleFactory::create(proxy->baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    QImage lazy = icon.pixmap(16, 16).toImage();
    QImage own = plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16, 16).toImage();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(lazy.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));
    EXPECT_FALSE(icon.availableSizes().isEmpty());
    // Other pictures come straight from the base style.
    EXPECT_FALSE(style->standardIcon(QStyle::SP_MessageBoxWarning).isNull());
}
