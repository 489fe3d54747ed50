// The product edition the installation runs as: some texts and construction rules differ in
// edition 5. The edition comes from the environment variable NORVAK_HM_VERSION (a number;
// 0 when unset or not a number) until a caller sets it (tests, the host's options).
#pragma once

bool HmVersionIs(int edition);
void setHmVersion(int edition);
int hmVersion();
