#pragma once

namespace eng {

/// Hands the memory that the allocator keeps free back to the system. Pictures are decoded and parsed on
/// several threads, each with a pool of its own, and a screen or a scene let go leaves much of that free in
/// the pools, where it still counts against the process. Costs a walk over the free blocks: call it when a
/// screen or a scene has just let go of its assets, not every frame.
void returnFreedMemory();

}  // namespace eng
