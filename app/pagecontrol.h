#pragma once
// The main window's page control: tabs on the left that show pictures only,
// drawn upright (a plain West tab bar would turn them on their side).

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>

// Which little drawing stands left of a tab's words.
enum class TabGlyph { Cut, Batch, VideoToImages, VideosToImages, ImagesToVideo, PairsToVideo, Merge };

// The picture of one tab: the glyph and the words, for the normal and the
// selected look (QIcon::Normal and QIcon::Active), at 1x and 2x.
QIcon tabPicture(const QString& words, TabGlyph glyph, const QSize& size);

class PictureTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit PictureTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
};

class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
    PictureTabBar* pictureTabBar() const { return bar_; }

private:
    PictureTabBar* bar_;
};
