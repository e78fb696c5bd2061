/*
 * Swaps itself in as the interaction handler for its lifetime and puts the previous one back
 * afterwards. Show logs every prompt, takes expectations first in, first out, checks text and kind
 * and returns the scripted answer; an unexpected prompt gets DefaultAnswer for its kind so the
 * code under test can go on.
 */
#include "support/ScriptedInteraction.h"


#include <gtest/gtest.h>

ScriptedInteraction::ScriptedInteraction()
    : previous_(InstallInteractionHandler(this))
{
}

ScriptedInteraction::~ScriptedInteraction()
{
    InstallInteractionHandler(previous_);
    // Reported after the previous handler is back in place.
    for (const Expected& missing : expected_)
        ADD_FAILURE() << "expected message was not shown: " << missing.text.toStdString();
}

ScriptedInteraction& ScriptedInteraction::Expect(MessageKind kind, const QString& text, int answer)
{
    expected_.push_back({kind, text, answer});
    return *this;
}

int ScriptedInteraction::Show(const MessageRequest& request)
{
    shown_.append(request.caption + QStringLiteral(": ") + request.text);
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected message: " << request.text.toStdString();
        return DefaultAnswer(request.kind);
    }
    Expected next = expected_.front();
    expected_.pop_front();
    EXPECT_EQ(next.text.toStdString(), request.text.toStdString());
    EXPECT_EQ(static_cast<int>(next.kind), static_cast<int>(request.kind)) << request.text.toStdString();
    return next.answer;
}
