#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Starts the probe program with a private runtime folder, so the tests never meet a real
// running instance of the program.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

  std::unique_ptr<QProcess> launch() {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(VANTOR_BINARY_DIR "/bin/instance_probe"), {});
    return p;
  }
  static QByteArray firstLine(QProcess& p) {
    while (!p.canReadLine())
      if (!p.waitForReadyRead(10000)) return "<no answer>";
    return p.readLine().trimmed();
  }
  static void stop(QProcess& p) {
    p.write("quit\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
  }

  QTemporaryDir runtime;
};

TEST_F(InstanceTest, SecondStartHandsOverAndExitsZero) {
  auto first = launch();
  ASSERT_EQ(firstLine(*first), "first");

  auto second = launch();
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");
  EXPECT_EQ(firstLine(*first), "activated") << "the running instance was asked to come forward";

  stop(*first);
  // With the first gone the name is free again.
  auto third = launch();
  EXPECT_EQ(firstLine(*third), "first");
  stop(*third);
}

TEST_F(InstanceTest, LockOfADeadInstanceIsTakenOver) {
  auto first = launch();
  ASSERT_EQ(firstLine(*first), "first");
  first->kill();
  ASSERT_TRUE(first->waitForFinished(10000));

  auto next = launch();
  EXPECT_EQ(firstLine(*next), "first");
  stop(*next);
}

TEST_F(InstanceTest, SimultaneousStartsMakeExactlyOneRunningInstance) {
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < 4; ++i) starts.push_back(launch());
  int firsts = 0, seconds = 0;
  QProcess* running = nullptr;
  for (auto& p : starts) {
    const QByteArray line = firstLine(*p);
    if (line == "first") {
      ++firsts;
      running = p.get();
    } else if (line == "second") {
      ++seconds;
      ASSERT_TRUE(p->waitForFinished(10000));
      EXPECT_EQ(p->exitCode(), 0);
    }
  }
  EXPECT_EQ(firsts, 1);
  EXPECT_EQ(seconds, 3);
  if (running) stop(*running);
}

}  // namespace
