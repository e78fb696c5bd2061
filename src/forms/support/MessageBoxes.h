#pragma once

#include "Messages.h"

// Puts the questions and notices to the user in modal message boxes with the
// captions, buttons and icons every window shares.
class MessageBoxInteraction : public InteractionHandler {
public:
    int Show(const MessageRequest& request) override;
};
