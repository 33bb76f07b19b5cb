// The tests' answer to a modal dialog: it answers only while it lives, only a dialog that came
// after it, and says so when none came.
#include "support/DialogAnswer.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(DialogAnswer, AnAnswerThatHasGoneAnswersNoLaterDialogAndSaysNoneCame)
{
    bool early = false;
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        const TDialogAnswer gone = TDialogAnswer::Run([&](QWidget& ADialog) {
            early = true;
            ADialog.close();
        });
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(results.GetTestPartResult(0).nonfatally_failed());
    EXPECT_THAT(results.GetTestPartResult(0).message(), testing::HasSubstr("no modal dialog came to be answered"));
    EXPECT_THAT(results.GetTestPartResult(0).file_name(), testing::EndsWith("DialogAnswer.Test.cpp"))
        << "told where the test made it";

    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    const TDialogAnswer press = TDialogAnswer::Press(QStringLiteral("ButtonOk"));
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(press.Answered());
    EXPECT_FALSE(early);
}

// Made inside the answer to one dialog, it waits for the next one, even while the events of the
// first one's loop run.
TEST(DialogAnswer, ADialogOnTopWhenTheAnswerIsMadeIsLeftAlone)
{
    QDialog outer, inner;
    int innerResult = -1;
    const TDialogAnswer first = TDialogAnswer::Run<QDialog>([&](QDialog& ADialog) {
        EXPECT_EQ(&ADialog, &outer);
        const TDialogAnswer next = TDialogAnswer::Close();
        QTest::qWait(50);
        EXPECT_TRUE(outer.isVisible()) << "the dialog on top was answered";
        EXPECT_FALSE(next.Answered());
        innerResult = inner.exec();
        EXPECT_TRUE(next.Answered());
        ADialog.accept();
    });
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_EQ(innerResult, QDialog::Rejected);
}
