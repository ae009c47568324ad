#pragma once
// The certificate authorities libcurl handles trust: Debian's bundle, plus
// one file a test may add. Peer verification is never turned off. Shared by
// the web requests and the legacy downloads.

// Null restores the system's authorities alone.
void SetAdditionalTrustedAuthorityFile(const char* path);
// Sets CURLOPT_CAINFO (and CURLOPT_CAPATH with a test authority) on an easy
// handle.
void ApplyTrustedAuthorities(void* curlHandle);
