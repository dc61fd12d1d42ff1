// The five Transform dialogs: names, captions, check boxes, OK and pictures.
#include "options/ui/transformdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// The captions are compared exactly, so the trailing blank of the cut form counts.
// transformFormNames must list the forms in this order, and an unknown name gives an empty
// caption.
TEST(TransformDialog, FiveFormsWithTheirCaptionsAndControls) {
    const struct {
        const char* name;
        const char* caption;
    } forms[] = {
        {"Teffects", "Transform"},
        {"Teffects_bb", "Transform (Videos to Images)"},
        {"Teffects_cut", "Transform (Cut Video) "},
        {"Teffects_batch", "Transform (Batch Conversion)"},
        {"Teffects_mux", "Transform (Merge Video Audio)"},
    };
    QStringList names;
    for (const auto& form : forms)
        names << form.name;
    EXPECT_EQ(TransformDialog::transformFormNames(), names);

    for (const auto& form : forms) {
        TransformDialog dialog(form.name);
        EXPECT_EQ(dialog.objectName(), form.name);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(form.caption)) << form.name;
        EXPECT_EQ(TransformDialog::transformFormCaption(form.name), QString::fromLatin1(form.caption));

        // The boxes found by object name must be the same objects as the public members, and each
        // one starts unchecked.
        const struct {
            const char* name;
            QCheckBox* member;
            const char* text;
        } boxes[] = {
            {"ck_hflip", dialog.ck_hflip, "Flip Horizontal"},
            {"ck_vflip", dialog.ck_vflip, "Flip Vertical"},
            {"ck_transpose1", dialog.ck_transpose1, "Rotate CW"},
            {"ck_transpose2", dialog.ck_transpose2, "Rotate CCW"},
        };
        for (const auto& box : boxes) {
            auto* found = dialog.findChild<QCheckBox*>(box.name);
            ASSERT_NE(found, nullptr) << form.name << " " << box.name;
            EXPECT_EQ(found, box.member) << box.name;
            EXPECT_EQ(found->text(), box.text);
            EXPECT_FALSE(found->isChecked()) << box.name;
        }
        auto* ok = dialog.findChild<QPushButton*>("Button1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok, dialog.Button1);
        EXPECT_EQ(ok->text(), "OK");
    }
    EXPECT_EQ(TransformDialog::transformFormCaption("Teffects_v2i"), "");
}

// flags() reads the four boxes at call time, each into its own field.
TEST(TransformDialog, FlagsFollowTheCheckBoxes) {
    TransformDialog dialog("Teffects_cut");
    const bool rows[][4] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {false, false, true, false},  {false, false, false, true}, {true, true, true, true},
        {false, true, false, true},
    };
    for (const auto& row : rows) {
        dialog.ck_hflip->setChecked(row[0]);
        dialog.ck_vflip->setChecked(row[1]);
        dialog.ck_transpose1->setChecked(row[2]);
        dialog.ck_transpose2->setChecked(row[3]);
        const TransformFlags f = dialog.flags();
        EXPECT_EQ(f.hflip, row[0]);
        EXPECT_EQ(f.vflip, row[1]);
        EXPECT_EQ(f.transpose1, row[2]);
        EXPECT_EQ(f.transpose2, row[3]);
    }
}

// OK closes the modal dialog; the same instance keeps its check boxes for
// the next opening.
TEST(TransformDialog, OkClosesAndTheChoiceStays) {
    TransformDialog dialog("Teffects_batch");
    // exec() blocks, so the clicks are queued with a zero delay and run inside the modal loop once
    // it starts.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseClick(dialog.ck_hflip, Qt::LeftButton);
        QTest::mouseClick(dialog.ck_transpose2, Qt::LeftButton);
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    });
    QTimer guard; // ends a hanging exec() with a rejection the test sees
    guard.setSingleShot(true);
    // A rejection from the guard makes exec() return Rejected, which fails the Accepted check.
    QObject::connect(&guard, &QTimer::timeout, &dialog, &QDialog::reject);
    guard.start(10000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());

    // The second opening only clicks OK. The flags must still hold the first choice, so opening
    // and accepting do not reset the boxes.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::mouseClick(dialog.Button1, Qt::LeftButton); });
    guard.start(10000);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    const TransformFlags f = dialog.flags();
    EXPECT_TRUE(f.hflip);
    EXPECT_FALSE(f.vflip);
    EXPECT_FALSE(f.transpose1);
    EXPECT_TRUE(f.transpose2);
}

// Share of pixels that differ clearly between two pictures of one size.
double differingShare(const QImage& a, const QImage& b) {
    // Both images are converted to one format so that pixel() compares like with like. The caller
    // passes pictures of equal size.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // Only a summed channel difference above 60 counts, so small smoothing differences are
            // not counted as changes.
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                60)
                ++differing;
        }
    return static_cast<double>(differing) / (x.width() * x.height());
}

// Each picture shows its effect applied to the original one.
TEST(TransformDialog, PicturesShowTheirEffects) {
    using E = TransformDialog::Effect;
    // The picture is square, so a rotated picture keeps its size and can be compared pixel by
    // pixel.
    const QImage original = TransformDialog::effectPicture(E::Original);
    ASSERT_EQ(original.size(), QSize(64, 64));
    const struct {
        E effect;
        QImage expected;
    } rows[] = {
        {E::HFlip, original.mirrored(true, false)},
        {E::VFlip, original.mirrored(false, true)},
        {E::RotateCW, original.transformed(QTransform().rotate(90))},
        {E::RotateCCW, original.transformed(QTransform().rotate(-90))},
    };
    for (const auto& row : rows) {
        const QImage picture = TransformDialog::effectPicture(row.effect);
        EXPECT_LT(differingShare(picture, row.expected), 0.01) << static_cast<int>(row.effect);
        // This shows the original is not symmetric under the effect; without it the check above
        // would prove nothing.
        EXPECT_GT(differingShare(picture, original), 0.05) << "differs from the original";
    }

    // The dialog shows the five pictures.
    TransformDialog dialog("Teffects");
    // Each of the labels Image1 to Image5 must hold a pixmap.
    for (int i = 1; i <= 5; ++i) {
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Image%1").arg(i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_FALSE(label->pixmap().isNull()) << i;
    }
}

} // namespace

// Escape, Cancel and closing the window put the check boxes back as they were
// when the dialog opened; OK keeps them.
TEST(TransformDialog, EscapeAndCancelKeepTheOldChoice) {
    TransformDialog dialog("Teffects_cut");
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, &QDialog::accept); // a hang shows as a kept choice
    // box points to the member clicked before leaving, leave closes the dialog, and after holds
    // the flags expected once exec() returns.
    struct Round {
        const char* what;
        QCheckBox* TransformDialog::*box;
        std::function<void(TransformDialog&)> leave;
        int result;
        TransformFlags after;
    };
    // Traces: escape after ticking hflip restores all off. OK after ticking vflip keeps vflip.
    // Cancel after ticking transpose1 leaves vflip only. Closing the window after unticking vflip
    // brings vflip back.
    const QList<Round> rounds = {
        {"escape",
         &TransformDialog::ck_hflip,
         [](TransformDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         QDialog::Rejected,
         {}},
        {"ok",
         &TransformDialog::ck_vflip,
         [](TransformDialog& d) { QTest::mouseClick(d.Button1, Qt::LeftButton); },
         QDialog::Accepted,
         {false, true, false, false}},
        {"cancel",
         &TransformDialog::ck_transpose1,
         [](TransformDialog& d) { QTest::mouseClick(d.bt_cancel, Qt::LeftButton); },
         QDialog::Rejected,
         {false, true, false, false}},
        {"window closed",
         &TransformDialog::ck_vflip,
         [](TransformDialog& d) { d.close(); },
         QDialog::Rejected,
         {false, true, false, false}},
    };
    for (const Round& r : rounds) {
        // The lambda captures r by reference. It is safe because it runs inside this round's
        // exec(), while r still exists.
        QTimer::singleShot(0, &dialog, [&] {
            QTest::mouseClick(dialog.*r.box, Qt::LeftButton);
            r.leave(dialog);
        });
        // The guard restarts every round, so each exec() gets its own 10 s.
        guard.start(10000);
        EXPECT_EQ(dialog.exec(), r.result) << r.what;
        const TransformFlags f = dialog.flags();
        EXPECT_EQ(f.hflip, r.after.hflip) << r.what;
        EXPECT_EQ(f.vflip, r.after.vflip) << r.what;
        EXPECT_EQ(f.transpose1, r.after.transpose1) << r.what;
        EXPECT_EQ(f.transpose2, r.after.transpose2) << r.what;
    }
}
