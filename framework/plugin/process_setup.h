// What the plugin process sets up for itself before it serves: the parts of
// the entry point that differ between operating systems sit here and
// nowhere else. Call once, from the main thread, before any other thread
// starts.
#pragma once

namespace framework::plugin {

// Everywhere: interrupts ignored (Terraform ends the plugin through the
// protocol, and a Ctrl-C must not cut off an operation under way), abseil's
// lock-order checks off. With glibc: one heap arena for all threads. On
// Windows: standard output and error in binary mode, so that lines end in
// "\n" alone, as go-plugin's client and Terraform's log expect.
void SetUpPluginProcess();

}  // namespace framework::plugin
