// SIGINT, SIGTERM and SIGHUP caught into a pipe to wait on, and the handling before put back after.
#include "platform/portable/system/termination_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace {

// The tests raise signals in their own process and look at the pipe or at this flag, which has the
// type a signal handler may safely write.
volatile sig_atomic_t earlierHandlerRan = 0;

void EarlierHandler(int) { earlierHandlerRan = 1; }

bool Readable(int fd) {
  pollfd wait{fd, POLLIN, 0};
  // A timeout of 0 makes poll answer at once, so an empty pipe gives false instead of blocking.
  return poll(&wait, 1, 0) == 1;
}

TEST(TerminationSignalsTest, SignalMakesThePipeReadableUntilTaken) {
  portable::TerminationSignals signals;
  ASSERT_GE(signals.Descriptor(), 0);
  EXPECT_FALSE(signals.Take());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    raise(signal);
    EXPECT_TRUE(Readable(signals.Descriptor())) << signal;
    EXPECT_TRUE(signals.Take()) << signal;
    EXPECT_FALSE(Readable(signals.Descriptor())) << signal;
    EXPECT_FALSE(signals.Take()) << signal;
  }
}

TEST(TerminationSignalsTest, EarlierHandlingComesBackAndIgnoredSignalsStayIgnored) {
  std::signal(SIGTERM, EarlierHandler);
  std::signal(SIGINT, SIG_IGN);
  {
    portable::TerminationSignals signals;
    // Would end up in the pipe if the ignored signal had been caught as well.
    raise(SIGINT);
    EXPECT_FALSE(signals.Take());
  }
  earlierHandlerRan = 0;
  // raise returns after the handler has run, so the flag can be checked straight away.
  raise(SIGTERM);
  EXPECT_EQ(earlierHandlerRan, 1);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

}  // namespace
