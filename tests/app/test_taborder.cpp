// Walking a page with Tab: from its first control, Tab visits every visible
// enabled control that takes the focus once, in reading order.
//
// Reading order, as a reader's eye goes: a widget holding controls (a group
// box, a panel, a compound control such as a pair of step buttons) is read
// as one block, all of it before the next block or control beside or below
// it. Of two neighbours (two controls, two blocks, or a control and a block,
// each in the innermost block holding both) the second is read after the
// first when both lie on one row, that is when the middle of one lies
// within the height of the other, and it stands further right; or, when they
// do not share a row, when its middle lies further down. A column of a row
// layout is a block too: a page in two columns is read column by column.
#include "app/forms.h"
#include "app/p_main.h"
#include "support/mainwindowtest.h"
#include "support/media.h"
#include "support/scriptedui.h"
#include "workspaces/batch/batchlist.h"
#include "workspaces/batch/ui/batchpage.h"
#include "workspaces/video_to_images/batchextractlist.h"
#include "workspaces/video_to_images/ui/batchvideotoimagespage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

// Of a set of radio buttons only the checked one is a stop (the arrow keys
// choose among them), as for every Qt program.
bool isTabStop(QWidget* w) {
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisible() || !w->isEnabled())
        return false;
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        const bool exclusive = radio->group() ? radio->group()->exclusive() : radio->autoExclusive();
        return !exclusive || radio->isChecked();
    }
    return true;
}

QList<QWidget*> tabStops(QWidget* page) {
    QList<QWidget*> found;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (isTabStop(w))
            found.append(w);
    return found;
}

QRect onPage(QWidget* w, QWidget* page) {
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
}

// Something read as a whole: a widget, or a column of a row layout.
struct Block {
    const QObject* key;
    QRect rect; // on the page
    bool operator==(const Block& other) const { return key == other.key; }
};

// The layouts under layout leading to target, outermost first.
bool layoutPath(QLayout* layout, QWidget* target, QList<QLayout*>& path) {
    path.append(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == target)
            return true;
        if (item->layout() && layoutPath(item->layout(), target, path))
            return true;
    }
    path.removeLast();
    return false;
}

bool isColumn(QLayout* layout) {
    auto* column = qobject_cast<QBoxLayout*>(layout);
    auto* row = qobject_cast<QBoxLayout*>(layout->parent());
    const auto vertical = [](QBoxLayout* b) {
        return b->direction() == QBoxLayout::TopToBottom || b->direction() == QBoxLayout::BottomToTop;
    };
    return column && row && vertical(column) && !vertical(row);
}

// The blocks holding w, innermost first, up to page: the widgets holding it
// and the columns it stands in.
QList<Block> blocksOf(QWidget* w, QWidget* page) {
    QList<Block> blocks;
    for (QWidget* child = w; child != page && child->parentWidget(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        QList<QLayout*> path;
        if (parent->layout() && layoutPath(parent->layout(), child, path))
            for (auto it = path.crbegin(); it != path.crend(); ++it)
                if (isColumn(*it))
                    blocks.append({*it, QRect(parent->mapTo(page, (*it)->geometry().topLeft()),
                                              (*it)->geometry().size())});
        if (parent != page)
            blocks.append({parent, onPage(parent, page)});
    }
    return blocks;
}

// The two things the reader compares for a step from a to b: a and b
// themselves, or the outermost blocks that hold one but not the other.
std::pair<QRect, QRect> neighbours(QWidget* a, QWidget* b, QWidget* page) {
    const QList<Block> aBlocks = blocksOf(a, page);
    const QList<Block> bBlocks = blocksOf(b, page);
    QRect first = onPage(a, page);
    for (const Block& block : aBlocks)
        if (!bBlocks.contains(block))
            first = block.rect;
    QRect second = onPage(b, page);
    for (const Block& block : bBlocks)
        if (!aBlocks.contains(block))
            second = block.rect;
    return {first, second};
}

bool readAfter(const QRect& first, const QRect& second) {
    const auto within = [](const QRect& r, int y) { return y >= r.top() && y <= r.bottom(); };
    const bool oneRow = within(first, second.center().y()) || within(second, first.center().y());
    return oneRow ? second.center().x() > first.center().x() : second.center().y() > first.center().y();
}

std::string describe(QWidget* w) {
    if (!w)
        return "nothing";
    return (QString(w->metaObject()->className()) + " " + w->objectName() + " " + w->accessibleName())
        .toStdString();
}

class TabOrderTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        showMain();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
};

TEST_F(TabOrderTest, TabWalksEveryPageInReadingOrder) {
    ASSERT_EQ(main->RzPageControl1->count(), 7);
    for (int i = 0; i < main->RzPageControl1->count(); ++i) {
        main->RzPageControl1->setCurrentIndex(i);
        QWidget* page = main->RzPageControl1->widget(i);
        SCOPED_TRACE(page->accessibleName().toStdString());
        const QList<QWidget*> stops = tabStops(page);
        ASSERT_GT(stops.size(), 3);

        // The first stop: the one nothing else is read before.
        QWidget* start = nullptr;
        for (QWidget* w : stops) {
            bool first = true;
            for (QWidget* other : stops) {
                if (other == w)
                    continue;
                const auto [a, b] = neighbours(other, w, page);
                if (readAfter(a, b))
                    first = false;
            }
            if (first && !start)
                start = w;
        }
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), start);

        QList<QWidget*> walk{start};
        for (qsizetype n = 1; n < stops.size(); ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk.append(QApplication::focusWidget());
        }
        if (qEnvironmentVariableIsSet("KRV_SHOW_TABS"))
            for (QWidget* w : walk) {
                if (!w)
                    continue;
                const QRect r = onPage(w, page);
                std::cout << "  " << describe(w) << " y " << r.top() << ".." << r.bottom() << " x "
                          << r.left() << ".." << r.right() << " parent "
                          << w->parentWidget()->metaObject()->className() << " "
                          << w->parentWidget()->objectName().toStdString() << "\n";
            }
        for (QWidget* w : stops)
            EXPECT_EQ(walk.count(w), 1) << describe(w) << " is met " << walk.count(w) << " times";
        for (qsizetype n = 1; n < walk.size(); ++n) {
            QWidget* from = walk[n - 1];
            QWidget* to = walk[n];
            if (!from || !to || !stops.contains(from) || !stops.contains(to))
                continue;
            const auto [a, b] = neighbours(from, to, page);
            EXPECT_TRUE(readAfter(a, b)) << "step " << n << ": " << describe(from) << " -> " << describe(to);
        }
        // A block is read whole: once left, Tab does not come back into it.
        for (QWidget* block : page->findChildren<QWidget*>()) {
            QList<qsizetype> inside;
            for (qsizetype n = 0; n < walk.size(); ++n)
                if (walk[n] && block->isAncestorOf(walk[n]))
                    inside.append(n);
            if (!inside.isEmpty()) {
                EXPECT_EQ(inside.last() - inside.first() + 1, inside.size())
                    << block->objectName().toStdString() << " is left and entered again";
            }
        }
    }
}

// A list with rows keeps the arrow keys for its rows; Tab moves on to the
// next control instead of walking the list's cells.
TEST_F(TabOrderTest, TabLeavesAFilledList) {
    auto* batch = main->page<BatchPage>();
    auto* vib = main->page<BatchVideoToImagesPage>();
    const QStringList clips{media::h264Aac(), media::mpeg2Mpg()};
    batch->list()->addFiles(clips);
    vib->list()->addFiles(clips);
    ASSERT_TRUE(media::waitUntil([&] {
        return batch->list()->count() == 2 && vib->list()->count() == 2 && !batch->list()->adding() &&
               !vib->list()->adding();
    }));
    const struct {
        QWidget* sheet;
        QTableView* list;
    } rows[] = {{main->TabSheet2, batch->ListView1}, {main->TabSheet8, vib->videolist}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.list->objectName().toStdString());
        main->RzPageControl1->setCurrentWidget(row.sheet);
        row.list->setFocus(Qt::TabFocusReason);
        row.list->setCurrentIndex(row.list->model()->index(0, 0));
        ASSERT_EQ(QApplication::focusWidget(), row.list);
        QTest::keyClick(row.list, Qt::Key_Down);
        EXPECT_EQ(row.list->currentIndex().row(), 1);
        QTest::keyClick(row.list, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), row.list);
    }
}

} // namespace
