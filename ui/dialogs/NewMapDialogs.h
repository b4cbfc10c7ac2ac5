// What the window tests give the Create New Map dialog in place of a person: the answer of its
// file browser, where its messages go, and what to do once the modal dialog is up.
#pragma once

#include <functional>
#include <string>

class wxDialog;

namespace NJ7Ui
{

// The native path the template browser answers with; empty: the browser asks the user.
void SetScriptedTemplatePath(const std::string& path);
// Where the dialog's messages go instead of message boxes; empty: message boxes.
void SetNewMapMessageSink(std::function<void(const std::string& text)> sink);
// Run once, inside the modal loop, when the next modal Create New Map dialog is up.
void SetNewMapDialogScript(std::function<void(wxDialog& dialog)> script);

} // namespace NJ7Ui
