/*
 * Alternates sleeping and polling on one thread until the host has ended or the watch is
 * destroyed, so the first check comes one full interval after the start.
 */
#include "framework/plugin/host_watch.h"

#include <utility>

#include "stop/condition.h"

namespace framework::plugin {

HostWatch::HostWatch(HostProcess host, std::function<void()> onGone,
                     std::chrono::milliseconds every)
    : thread_([host, onGone = std::move(onGone), every](stop::Token stopped) {
        while (stop::SleepUnlessStopped(stopped, every)) {
          if (host.Gone()) {
            onGone();
            return;
          }
        }
      }) {}

HostWatch::~HostWatch() = default;  // the thread is asked to stop, then joined

}  // namespace framework::plugin
