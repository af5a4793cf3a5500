#pragma once

/// The back key's shared state. While `s_bBackkeyHandled` is set the back key is ignored: a cloud
/// exchange sets it when it is sent and clears it when its reply arrives.
class BackkeyInterface {
  public:
    static inline bool s_bBackkeyHandled = false;
};
