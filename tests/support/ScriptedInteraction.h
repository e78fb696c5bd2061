#pragma once

#include "Messages.h"

#include <QString>
#include <QStringList>

#include <deque>

// Answers the messages a test expects, in order: every prompt must match the
// next expected kind and text, and an unexpected prompt fails the test.
// Installed for its lifetime; on destruction, prompts still expected fail.
class ScriptedInteraction : public InteractionHandler {
public:
    ScriptedInteraction();
    ~ScriptedInteraction() override;
    ScriptedInteraction(const ScriptedInteraction&) = delete;
    ScriptedInteraction& operator=(const ScriptedInteraction&) = delete;

    // Expects a message of this kind and text and answers it with the button
    // (mrOk for notices).
    ScriptedInteraction& Expect(MessageKind kind, const QString& text, int answer = mrOk);

    int Show(const MessageRequest& request) override;

    // Everything shown so far, as "caption: text".
    const QStringList& Shown() const { return shown_; }

private:
    struct Expected {
        MessageKind kind;
        QString text;
        int answer;
    };
    std::deque<Expected> expected_;
    QStringList shown_;
    InteractionHandler* previous_;
};
