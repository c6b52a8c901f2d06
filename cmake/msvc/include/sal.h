// Wine's sal.h, with the annotations the standard library uses that it lacks (all empty here).
#pragma once
#include_next <sal.h>

#ifndef _Analysis_assume_
#define _Analysis_assume_(expr)
#endif
#define _Analysis_assume_lock_held_(lock)
#ifndef _Check_return_opt_
#define _Check_return_opt_
#endif
#ifndef _Field_z_
#define _Field_z_
#endif
#define _Guarded_by_(lock)
#define _In_NLS_string_(size)
#ifndef _Inout_bytecount_
#define _Inout_bytecount_(size)
#endif
#ifndef _Pre_satisfies_
#define _Pre_satisfies_(cond)
#endif
