#pragma once
// Answers the modal dialog that the next call opens, through its real widgets: Answer
// runs once the dialog's own event loop has started.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

namespace vellumix::testing {

inline void AnswerNextModal(const std::function<void(QWidget& Modal)>& Answer) {
    QTimer::singleShot(0, [Answer] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        Answer(*modal);
    });
}

}  // namespace vellumix::testing
