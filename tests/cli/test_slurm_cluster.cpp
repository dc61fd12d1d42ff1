// The cluster path against a real one-node Slurm cluster, which the script
// beside this file starts and stops itself (skipped when not root or when
// Slurm is not installed).
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(SlurmCluster, ArrayJobsConvertAndReportFailuresLikeALocalRun) {
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("SLURM_CONF"));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(KRV_CLI_SOURCE_DIR "/slurm_cluster.sh"), {QStringLiteral(KRV_CLI_PROGRAM)});
    ASSERT_TRUE(script.waitForStarted());
    // The script bounds each of its steps; this is the last resort. A
    // terminated script still stops its daemons (its trap runs).
    if (!script.waitForFinished(240000)) {
        script.terminate();
        script.waitForFinished(30000);
        FAIL() << "the cluster test did not end in 4 minutes:\n" << script.readAll().toStdString();
    }
    const std::string output = script.readAll().toStdString();
    if (script.exitStatus() == QProcess::NormalExit && script.exitCode() == 77)
        GTEST_SKIP() << output;
    std::printf("%s", output.c_str());
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), 0) << output;
}

} // namespace
