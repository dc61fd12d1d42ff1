/*
 * Each UiServices override builds a UiCall tagged with its kind, copies its arguments into it and
 * passes it to record, which appends it to calls and then fires onCall. Answers are then taken
 * from the front of the matching queue, and an empty queue gives the negative result: false, an
 * empty list or an empty string. messages and messageTexts filter calls afterwards, and they pick
 * up reports too because report uses the same "message" kind.
 */
#include "support/scriptedui.h"

// The call is taken by value, and onCall gets the element stored in calls rather than a temporary.
void ScriptedUi::record(UiCall call) {
    calls.append(call);
    if (onCall)
        onCall(calls.last());
}

QList<UiCall> ScriptedUi::messages() const {
    QList<UiCall> out;
    for (const UiCall& c : calls)
        if (c.kind == "message")
            out.append(c);
    return out;
}

QStringList ScriptedUi::messageTexts() const {
    QStringList out;
    for (const UiCall& c : messages())
        out.append(c.text);
    return out;
}

void ScriptedUi::message(const QString& text, const QString& caption, MsgIcon icon) {
    UiCall c;
    c.kind = "message";
    c.text = text;
    c.caption = caption;
    c.icon = icon;
    record(c);
}

// isReport marks it apart from message(). The result is true only when a queued answer is true and
// the report names a folder: with openFolderAnswers = {true} and an empty openFolder, the answer
// is used up and false is returned.
bool ScriptedUi::report(const MessageReport& report) {
    UiCall c;
    c.kind = "message";
    c.text = report.text;
    c.caption = report.caption;
    c.icon = report.icon;
    c.isReport = true;
    c.informativeText = report.informativeText;
    c.detailedText = report.detailedText;
    c.openFolder = report.openFolder;
    record(c);
    const bool open = !openFolderAnswers.isEmpty() && openFolderAnswers.dequeue();
    return open && !report.openFolder.isEmpty();
}

bool ScriptedUi::confirm(const QString& text, const QString& caption, MsgIcon icon) {
    UiCall c;
    c.kind = "confirm";
    c.text = text;
    c.caption = caption;
    c.icon = icon;
    record(c);
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

QStringList ScriptedUi::openFiles(const OpenFileRequest& request) {
    UiCall c;
    c.kind = "open";
    c.open = request;
    record(c);
    return openAnswers.isEmpty() ? QStringList() : openAnswers.dequeue();
}

QString ScriptedUi::saveFile(const SaveFileRequest& request) {
    UiCall c;
    c.kind = "save";
    c.save = request;
    record(c);
    return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
}

// The root goes into text and the incoming folder into folderIn. folder is changed only by a
// non-empty answer, and an empty answer still uses up its queue entry.
bool ScriptedUi::pickFolder(const QString& caption, const QString& root, QString& folder) {
    UiCall c;
    c.kind = "folder";
    c.caption = caption;
    c.text = root;
    c.folderIn = folder;
    record(c);
    if (folderAnswers.isEmpty())
        return false;
    const QString answer = folderAnswers.dequeue();
    if (answer.isEmpty())
        return false;
    folder = answer;
    return true;
}

// Always reports success and reads no queue.
bool ScriptedUi::openUrl(const QUrl& url) {
    UiCall c;
    c.kind = "url";
    c.url = url;
    record(c);
    return true;
}
