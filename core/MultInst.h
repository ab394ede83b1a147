#pragma once
// Only one instance of the program works at a time. The guard runs as the very first step
// of the main routine, before settings, databases or windows are touched: a second start
// asks the running instance to come to the front and then ends (exit code 0) without doing
// anything else, so it can never empty the first instance's playlists or compact a
// database the first instance still has open.
//
// A start whose request gets no answer in the bounded wait (the running instance hangs)
// does not end silently: it starts normally. So does a start that finds no private folder
// for the guard; the start-up trace says why (UnguardedReason).
//
// The running instance learns of a request through the activation handler. A request that
// arrives before the main window exists (while the splash is up) is kept and handed to the
// handler as soon as one is installed.

#include <QString>

#include <functional>

namespace MultInst {

// The name under which the running instance is found.
inline constexpr char16_t InstanceName[] = u"Quorvel.Vantor2";

enum class StartResult {
  RunningInstance,  // this process is the running instance: go on with start-up
  HandedOver,       // another instance runs and was asked to come forward: end now
  Unguarded,        // the guard could not work; start-up goes on without it
  NoAnswer,         // another instance holds the name but did not answer; start-up goes on
};

// Needs a QCoreApplication. Later calls return the first call's result.
StartResult StartSingleInstanceGuard();

// For the start-up trace: why the guard did not guard this start (Unguarded, NoAnswer);
// empty otherwise.
QString UnguardedReason();

// Installed by the main window once it exists: restore it if minimised and bring it to the
// front. An empty function removes the handler.
void SetActivationHandler(std::function<void()> handler);

// Releases the name; a start after this becomes the new running instance.
void StopSingleInstanceGuard();

}  // namespace MultInst
