#pragma once
// File systems of the tests' own, in image files mounted through loop devices: their mount
// points lie in folders named for the test's process ("<mark><pid>-"), so that a mount a killed
// test left behind is taken down by the next test that makes one rather than left standing.

#include <QString>

// The folder name's start for a test of this process: `mark`, the process id and a dash.
QString loopMountFolderStart(const QString& mark);

// Takes down the mounts of file systems of `type` whose mount points lie in folders of
// `mark` that tests no longer running left behind.
void takeDownLeftoverLoopMounts(const QString& mark, const QString& type);

// Unmounts `mountPoint` at once, or lazily when a file on it is still open (the mount goes once
// it is closed); a loop device that `mount -o loop` attached goes with the mount.
void unmountLoopMount(const QString& mountPoint);
