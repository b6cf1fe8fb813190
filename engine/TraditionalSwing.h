#pragma once

// The traditional swing model shared by all rows. It binds no parameter and no processing
// step consults it: the per-beat swing of the rows is the only timing change applied.
class TraditionalSwing
{
public:
    bool ready = false;
};
