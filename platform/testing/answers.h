// answers.h - the test drivers' shared entries: modal boxes that answer
// from the queues at once, and the listener that records what the layer
// was asked to show.
#pragma once

#include "driver.h"

namespace pxtest::answers {

INT MessageBox(const px::MessageRequest& request);
std::optional<std::string> OpenFile(const px::FileRequest& request);
// Records the call; the answer to give, or nullopt to cancel.
std::optional<COLORREF> NextColor(const px::ColorRequest& request);
// Sets the listener that fills the records of text, help, message boxes
// and dialog boxes.
void Listen();

}  // namespace pxtest::answers
