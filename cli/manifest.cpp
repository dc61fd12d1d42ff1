/*
 * Saves a planned convert as JSON for cluster jobs and reads it back. manifestOf makes every path
 * absolute and records each source's size and modification time. writeManifest replaces the file
 * only when the whole text was written. readManifest checks the kind and version and rebuilds the
 * tasks. sourceMismatch compares the files as they are now with what was recorded, so a job can
 * refuse inputs that changed after submission.
 */
#include "cli/manifest.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

const QString kKind = QStringLiteral("korvanta-cli convert manifest");
constexpr int kVersion = 1;

ManifestSource describe(const QString& path) {
    const QFileInfo info(path);
    // A missing file gets size -1, and the time is kept in UTC so comparisons do not depend on the
    // machine's time zone.
    return {info.absoluteFilePath(), info.exists() ? info.size() : -1, info.lastModified().toUTC()};
}

} // namespace

Manifest manifestOf(const QList<BatchTask>& tasks, int jobs) {
    Manifest m;
    m.jobs = jobs;
    for (const BatchTask& t : tasks) {
        ManifestTask mt{t, {}};
        mt.task.output = QFileInfo(t.output).absoluteFilePath();
        mt.task.inputs.clear();
        for (const QString& in : t.inputs) {
            mt.sources.append(describe(in));
            // The inputs are rebuilt from the recorded sources, so inputs and sources keep the
            // same order and absolute paths.
            mt.task.inputs.append(mt.sources.constLast().path);
        }
        m.tasks.append(mt);
    }
    return m;
}

bool writeManifest(const QString& path, const Manifest& m, QString& error) {
    QJsonArray tasks;
    for (const ManifestTask& mt : m.tasks) {
        QJsonArray sources;
        for (const ManifestSource& s : mt.sources)
            sources.append(QJsonObject{{"path", s.path},
                                       {"size", double(s.size)},
                                       {"modified", s.modified.toString(Qt::ISODateWithMs)}});
        tasks.append(QJsonObject{{"sources", sources},
                                 {"output", mt.task.output},
                                 {"options", mt.task.options},
                                 {"join", mt.task.join}});
    }
    const QJsonObject root{{"kind", kKind}, {"version", kVersion}, {"jobs", m.jobs}, {"tasks", tasks}};
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed write
    // leaves any earlier manifest in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit()) {
        error = path + ": " + file.errorString();
        return false;
    }
    return true;
}

bool readManifest(const QString& path, Manifest& m, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": " + file.errorString();
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    const QJsonObject root = doc.object();
    // doc.object() is empty for text that is not a JSON object, so the kind test rejects such
    // files as well.
    if (parse.error != QJsonParseError::NoError || root.value("kind").toString() != kKind ||
        root.value("version").toInt() != kVersion) {
        error = path + ": not a manifest of this program";
        return false;
    }
    m = Manifest{};
    // A missing jobs count falls back to 3, the command line's default.
    m.jobs = root.value("jobs").toInt(3);
    for (const QJsonValue& v : root.value("tasks").toArray()) {
        const QJsonObject o = v.toObject();
        ManifestTask mt;
        mt.task.output = o.value("output").toString();
        mt.task.options = o.value("options").toString();
        mt.task.join = o.value("join").toBool();
        for (const QJsonValue& sv : o.value("sources").toArray()) {
            const QJsonObject so = sv.toObject();
            ManifestSource s{so.value("path").toString(), qint64(so.value("size").toDouble(-1)),
                             QDateTime::fromString(so.value("modified").toString(), Qt::ISODateWithMs)};
            mt.sources.append(s);
            mt.task.inputs.append(s.path);
        }
        // One incomplete task rejects the whole manifest, even though m already holds the tasks
        // read before it.
        if (mt.sources.isEmpty() || mt.task.output.isEmpty()) {
            error = path + ": a task without input or output";
            return false;
        }
        m.tasks.append(mt);
    }
    return true;
}

QString sourceMismatch(const ManifestTask& task) {
    for (const ManifestSource& s : task.sources) {
        const ManifestSource now = describe(s.path);
        if (now.size < 0)
            return s.path + ": the file is gone since the job was submitted";
        // Either a size or a modification time different from the recorded one counts as a change.
        if (now.size != s.size || now.modified != s.modified)
            return s.path + ": the file changed since the job was submitted";
    }
    return {};
}
