// Every way Qt calls the program runs under the one guard: what is thrown there is shown
// as an error message and the program goes on.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <new>
#include <thread>

#include "core/Exceptions.h"
#include "services/CallbackGuard.h"
#include "services/ErrorReporter.h"
#include "support/RunEventsUntil.h"
#include "support/ScriptedDialogs.h"

namespace vellumix {
namespace {

using testing::TDialogsScope;

struct TCallbackKind {
    const char* Name;
    // Makes Qt call Failing the way this kind of callback is called.
    std::function<void(QObject& Context, const std::function<void()>& Failing)> Raise;
};

const TCallbackKind Kinds[] = {
    {"a button's slot",
     [](QObject&, const std::function<void()>& Failing) {
         QPushButton button;
         QObject::connect(&button, &QPushButton::clicked, &button, Guarded(Failing));
         button.click();
     }},
    {"a timer",
     [](QObject& Context, const std::function<void()>& Failing) {
         QTimer::singleShot(0, &Context, Guarded(Failing));
     }},
    {"a thread's hand-over",
     [](QObject& Context, const std::function<void()>& Failing) {
         std::thread worker([&] { QMetaObject::invokeMethod(&Context, Guarded(Failing), Qt::QueuedConnection); });
         worker.join();
     }},
};

TEST(CallbackGuard, WhatEveryKindOfCallbackThrowsIsShownAndTheProgramGoesOn) {
    InstallErrorReporter();
    const std::pair<std::function<void()>, const char*> failures[] = {
        {[] { throw EInOutError("Stream write error"); }, "Stream write error."},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
        {[] { throw std::length_error("vector::reserve"); }, "vector::reserve."},
    };
    for (const TCallbackKind& kind : Kinds) {
        for (const auto& [failing, shown] : failures) {
            SCOPED_TRACE(std::string(kind.Name) + ": " + shown);
            TDialogsScope dialogs;
            dialogs->MessageAnswers = {mrOk};
            QObject context;
            kind.Raise(context, failing);
            ASSERT_TRUE(testing::RunEventsUntil([&] { return !dialogs->Asked.empty(); }));
            EXPECT_EQ(dialogs->Asked[0].Text, shown);
            EXPECT_EQ(dialogs->Asked[0].Kind, TMsgDlgType::mtError);
            // The loop still delivers what comes next.
            bool later = false;
            QTimer::singleShot(0, &context, [&] { later = true; });
            EXPECT_TRUE(testing::RunEventsUntil([&] { return later; }));
            EXPECT_EQ(dialogs->Asked.size(), 1u);
        }
    }
}

TEST(CallbackGuard, SlotsGetTheLeadingArgumentsTheyTake) {
    int taken = 0;
    QString text;
    auto both = Guarded([&](int Number, const QString& Text) {
        taken = Number;
        text = Text;
    });
    both(7, QString("seven"), 3.5);
    EXPECT_EQ(taken, 7);
    EXPECT_EQ(text, "seven");
    auto none = Guarded([&] { ++taken; });
    none(1, QString("x"));
    EXPECT_EQ(taken, 8);
}

// The message box of a report runs an event loop; a fault that repeats on every turn of
// it must not open a box inside the box without end.
TEST(CallbackGuard, AFailureWhileAnotherIsShownGoesToStandardError) {
    int shown = 0;
    SetExceptionHandler([&](std::exception_ptr) {
        ++shown;
        EXPECT_FALSE(RunGuarded([] { throw Exception("again"); }));
    });
    EXPECT_FALSE(RunGuarded([] { throw Exception("first"); }));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_FALSE(RunGuarded([] { throw Exception("next"); }));
    EXPECT_EQ(shown, 2);
    InstallErrorReporter();
}

}  // namespace
}  // namespace vellumix
