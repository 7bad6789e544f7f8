/*
 * Builds the short texts that name a step in messages. Describe starts from the command as the
 * flow wrote it, falls back to StepKindName when there is none, and adds the label or the detail
 * that tells the step from its neighbours, then the line.
 */
#include "host/Flow.h"

namespace velto {

// Several commands can share one kind (killApp reads as StopApp, menu as PressKey), so this may
// differ from what the flow says; Describe therefore prefers the written command. A value outside
// the enum gives "?".
const char* StepKindName(StepKind kind) {
    switch (kind) {
        case StepKind::LaunchApp: return "launchApp";
        case StepKind::TapOn: return "tapOn";
        case StepKind::AssertVisible: return "assertVisible";
        case StepKind::AssertNotVisible: return "assertNotVisible";
        case StepKind::ExtendedWaitUntil: return "extendedWaitUntil";
        case StepKind::InputText: return "inputText";
        case StepKind::EraseText: return "eraseText";
        case StepKind::Scroll: return "scroll";
        case StepKind::ScrollUntilVisible: return "scrollUntilVisible";
        case StepKind::Back: return "back";
        case StepKind::PressKey: return "pressKey";
        case StepKind::WaitForAnimationToEnd: return "waitForAnimationToEnd";
        case StepKind::TakeScreenshot: return "takeScreenshot";
        case StepKind::DumpTree: return "dumpTree";
        case StepKind::RunFlow: return "runFlow";
        case StepKind::Wait: return "wait";
        case StepKind::SetPref: return "setPref";
        case StepKind::Push: return "push";
        case StepKind::Focus: return "focus";
        case StepKind::DoubleTapOn: return "doubleTapOn";
        case StepKind::LongPressOn: return "longPressOn";
        case StepKind::Swipe: return "swipe";
        case StepKind::Repeat: return "repeat";
        case StepKind::Retry: return "retry";
        case StepKind::HideKeyboard: return "hideKeyboard";
        case StepKind::StopApp: return "stopApp";
        case StepKind::ClearState: return "clearState";
        case StepKind::CopyTextFrom: return "copyTextFrom";
        case StepKind::PasteText: return "pasteText";
        case StepKind::InputRandomText: return "inputRandomText";
        case StepKind::SetOrientation: return "setOrientation";
        case StepKind::Pinch: return "pinch";
    }
    return "?";
}

std::string FlowStep::Describe() const {
    std::string out = command.empty() ? StepKindName(kind) : command;
    if (!label.empty()) {
        out += " \"" + label + "\"";
        if (line > 0) out += " (line " + std::to_string(line) + ")";
        return out;
    }
    // Kinds not listed here are described by their command and line alone.
    switch (kind) {
        case StepKind::TapOn:
        case StepKind::DoubleTapOn:
        case StepKind::LongPressOn:
        case StepKind::CopyTextFrom:
        case StepKind::AssertVisible:
        case StepKind::AssertNotVisible:
        case StepKind::ScrollUntilVisible: out += " " + selector.Describe(); break;
        // The flag tells which of the two conditions the step waits for.
        case StepKind::ExtendedWaitUntil: out += std::string(flag ? " visible " : " notVisible ") + selector.Describe(); break;
        case StepKind::InputText:
        case StepKind::TakeScreenshot:
        case StepKind::DumpTree:
        case StepKind::PressKey: out += " \"" + text + "\""; break;
        // The text is the file name; a runFlow with inline commands has none.
        case StepKind::RunFlow: if (!text.empty()) out += " \"" + text + "\""; break;
        default: break;
    }
    if (line > 0) out += " (line " + std::to_string(line) + ")";
    return out;
}

}  // namespace velto
