#pragma once

namespace support {

/// What a new process of the game starts with, for tests that launch the game again in one process: no
/// profile in memory, no purchase report waiting in memory, no armature file loaded, stage 1-1 chosen, no
/// screen to reopen, and the tutorial at its first step until the loaded profile says otherwise.
void forgetProcessState();

}  // namespace support
