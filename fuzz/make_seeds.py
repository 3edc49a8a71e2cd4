#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/ (texts in Windows-1250).

The seeds of ini_write and driver_run follow those targets' input layouts, which are described at the top of
ini_write.cpp and driver_run.cpp; run this after changing a layout, then look at the seeds with the targets.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def W(s):
    return s.encode('cp1250')


def put(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = W(data)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


paragon = open(os.path.join(ROOT, 'examples', 'PARAGON.INI'), 'rb').read()
status = W("[DRIVER STATUS]\r\nVERSION=2.1.1.4\r\nERROR DESCRIPTION=Operacja poprawna\r\nERROR=0\r\nCODE=17\r\n[RECEIPT]\r\nSTATE=PRINTED\r\n")

# ini_read
put('ini_read', 'paragon.ini', paragon)
put('ini_read', 'status.ini', status)
put('ini_read', 'quotes_and_blanks.ini', '[ A ]\r\n  key one  =  "quoted value"  \r\nk2=\'single\'\r\nk3="\r\nk4=""\r\n;c=comment\r\n  ; k5=also comment\r\nno equals line\r\n')
put('ini_read', 'duplicates.ini', '[S]\nk=1\nK=2\n[s]\nk=3\nnew=4\n[T]\nk=5\n')
put('ini_read', 'odd_lines.ini', 'before=section\r[B\rk=v\r[x]y]\rk=in x]y\n\n[]\n=empty key\n[C]\nlast=no line end')
put('ini_read', 'long_value.ini', b'[L]\r\nv=' + b'x' * 3000 + b'\r\nw=' + b'"' + b'y' * 2100 + b'"\r\n')
put('ini_read', 'nul_bytes.ini', b'[N\x00x]\r\nk\x00=v\r\nk2=va\x00lue\r\n[M]\r\n\x00=z\r\n')
put('ini_read', 'polish_case.ini', '[Żółć]\r\nGęś=ą\r\n[ŻÓŁĆ]\r\ngĘŚ=Ą\r\n')

# ini_write: the starting file's length (2 bytes, little-endian), the file, then the steps.
ALPHA = [' ', '\t', '=', '[', ']', ';', '"', "'", '\r', '\n', 'a', 'A', 'b', 'B', 'z', 'Z', '0', '-', '.'] + list('ąĄćĆęĘłŁńŃóÓśŚźŹżŻ')
def text(s):
    return bytes([len(s)] + [ALPHA.index(c) for c in s])
def write(sec, key, val): return bytes([0]) + text(sec) + text(key) + text(val)
def write_existing(i, val): return bytes([0x80, i]) + text(val)
def remove(sec, key): return bytes([3]) + text(sec) + text(key)
def remove_existing(i): return bytes([0x83, i])
BEGIN_OR_COMMIT = bytes([5]); ABANDON = bytes([7])
def seed(start, *ops): return len(start).to_bytes(2, 'little') + start + b''.join(ops)
put('ini_write', 'paragon_edits', seed(paragon, write_existing(3, 'b.0'), write('a', 'b', 'Ą;='), remove_existing(1),
    BEGIN_OR_COMMIT, write('ZZ', 'a', 'z"'), remove('zz', 'A'), BEGIN_OR_COMMIT, BEGIN_OR_COMMIT, write('b', 'b', 'b'), ABANDON))
put('ini_write', 'status_duplicates', seed(W('[DRIVER STATUS]\r\nERROR=1\r\nerror=2\r\n[RECEIPT]\r\nSTATE=UNKNOWN'),
    remove_existing(0), remove_existing(0), write_existing(1, 'b'), write('a', 'ł', "'a")))
put('ini_write', 'empty_start', seed(b'', write('a', 'a', ''), write('A', 'A', 'b'), write('ą', 'Ą', 'z z'), remove('Ą', 'ą'), remove('a', 'b')))
put('ini_write', 'no_line_end', seed(W('[a]\rb=v\r[b'), write('a', 'z', '[]'), write('b', 'a', '0'), remove('a', 'b')))

# name_compare: names one a line
put('name_compare', 'positions', 'POSITION01\nPOSITION1\nposition10\nPosition5')
put('name_compare', 'polish', 'Łódź\nLODZ\nłódź\nLódz')
put('name_compare', 'ignored_marks', "a-b\nab\na'b\n-ab")
put('name_compare', 'sharp_s', 'ß\nss\nSS\nsß')
put('name_compare', 'classes', ' a\n!a\n0a\naa')
put('name_compare', 'accents', 'Čech\nCech\nčech\nÇech')
put('name_compare', 'prefix', 'DRIVER\nDRIVER STATUS\ndriver status\nDRIVER-STATUS')

# trim_amount
for i, a in enumerate(['12.500', '4.501', '13.000', '1.5.000', '-0.000', '.000', '12.50', '1e5.000', '7', '0.0000000000000000000000']):
    put('trim_amount', 'amount%d' % i, a)

# decimal
for i, t in enumerate(['22', '22.00', ' -1.5e-3', '1e309', '4.9406564584124654e-324', '.', '-.', '1E', '0x10', 'nan',
                       '  +.5E+2', '123456789012345678901234567890', '1.7976931348623157e308', '0.1 ']):
    put('decimal', 'text%d' % i, t)

# mazovia
put('mazovia', 'letters', 'ąćęłńóśźżĄĆĘŁŃÓŚŹŻ')
put('mazovia', 'ascii', 'Maslo 2.000 x 4.50')
put('mazovia', 'mixed', 'Masło Śliwki Żółw čšž')
put('mazovia', 'all_bytes', bytes(range(256)))

# driver_run: selector, job, "\n%%\n", script, "\n%%\n", the host's status file
# A factory printer's rates, which the sample fits.
RATES = 'rates 23.00 08.00 05.00 00.00 **.** **.** 100.00\n'
def run(selector, job, script='', host=None):
    data = selector.encode() + (job if isinstance(job, bytes) else W(job)) + b'\n%%\n' + W(script)
    if host is not None: data += b'\n%%\n' + (host if isinstance(host, bytes) else W(host))
    return data
put('driver_run', 'sample', run('0', paragon, RATES))
put('driver_run', 'sample_old_set', run('2', paragon, RATES + 'old-rate-count 6\n'))
put('driver_run', 'sample_logged', run('9', paragon, RATES))
put('driver_run', 'line_rejected', run('1', paragon, 'fail LBTRSLN 2 -25 18\n'))
put('driver_run', 'end_timeout', run('0', paragon, 'timeout LBTRXEND1 1\n'))
put('driver_run', 'cancel_fails', run('3', paragon, 'fail O_LBTRSLN 1 -25 18\nfail LBTREXIT_A 0 -5\n'))
put('driver_run', 'receipt_open', run('0', paragon, 'receipt-open yes\n'))
put('driver_run', 'close_fails', run('0', paragon, 'fail Port_Close 1 -1\n'))
put('driver_run', 'no_job', run('0', b''))
put('driver_run', 'bad_port', run('5', paragon))
put('driver_run', 'host_status', run('0', paragon, '', '[HOST]\r\nmine=kept\r\n[DRIVER STATUS]\r\nINTERNAL ERROR=-4\r\nOWN=x\r\n'))
put('driver_run', 'vat_and_names', run('1', '[HEADER]\r\nCOMMENT 1=Paragon 0/1:2*3\r\nSTANDARD=MAZOVIA\r\n[POSITION2]\r\nVAT=ZW\r\nDESCR=A\r\nPRICE=1.00\r\nQUANT=1\r\nVALUE=1.00\r\n[POSITION10]\r\nVAT=23.0\r\nDESCR=B\r\nPRICE=2.005\r\nQUANT=2\r\nVALUE=4.01\r\n[Position5]\r\nVAT=x\r\n[position2]\r\nVAT=8\r\n[FOOTER]\r\nTOTAL=5.01\r\n[DRIVER TEST]\r\nCODE=K2-000123\r\n', RATES))
put('driver_run', 'header_refused', run('0', paragon, 'error-number 25\nfail LBTRSHDR 1 -25\n'))
put('driver_run', 'offline', run('1', paragon, 'printer-status 0 0 0\nlast-error 0\n'))
put('driver_run', 'line_timeout', run('0', paragon, 'timeout LBTRSLN 1 -20\n'))
put('driver_run', 'quoted_code', run('0', paragon.replace(b'CODE=17', b'CODE="K2-000123"')))
put('driver_run', 'forced_success_timeout', run('0', paragon, 'timeout LBTRSHDR 1 0\n'))
put('driver_run', 'forced_success_status', run('2', paragon, 'fail GetStatus_CashRegister 1 0\n'))
put('driver_run', 'end_lost_cancel_taken', run('0', paragon, 'lose LBTRXEND1 1\nfail LBTREXITCAN 1 0\n'))
put('driver_run', 'stale_number_after_print', run('2', paragon, 'fail LBERNRQ 1 0 18\n'))
put('driver_run', 'port_neither_opens_nor_closes', run('0', paragon, 'fail Port_Open 1 -4\nfail Port_Close 1 -10\n'))
put('driver_run', 'every_call_fails', run('1', paragon, 'error-number 18\nfail LBERNRQ 0 -5\nfail LBTRSLN 2 -25\n'))


def compact_fault(kind, entry, call, result):
    """A script line "!" and four bytes (see Directive in driver_run.cpp); entry and result are indexes."""
    return '!' + ''.join(chr(b) for b in (kind, entry + 16, call, result)) + '\n'


put('driver_run', 'compact_end_timeout', run('0', paragon, compact_fault(1, 13, 1, 4)))
put('driver_run', 'compact_line_rejected', run('3', paragon, compact_fault(0, 12, 2, 5) + 'error-number 18\n'))


# job_check: the selector (bit 0: the old command set), seven picks of rate texts (indexes into kRateChoices in
# job_check.cpp), then the job file.
NEW_RATES = bytes([0, 1, 2, 3, 4, 5, 6])  # 23.00 08.00 05.00 00.00 - **.** 100.00
OLD_DEFAULT_RATES = bytes([7, 8, 3, 15, 5, 4, 6])  # 22.00 07.00 00.00 03.00 **.** - 100.00
def check(selector, rates, job):
    return bytes([selector]) + rates + (job if isinstance(job, bytes) else W(job))
def sale(section, name, quant='1', price='3.20', value='3.20', vat='23'):
    return '[%s]\r\nVAT=%s\r\nDESCR=%s\r\nPRICE=%s\r\nQUANT=%s\r\nVALUE=%s\r\n' % (section, vat, name, price, quant, value)
def job(lines, total='3.20', comment='Paragon 000123', tail='[DRIVER TEST]\r\nCODE=17\r\n'):
    return '[HEADER]\r\nCOMMENT 1=%s\r\n%s[FOOTER]\r\nTOTAL=%s\r\n%s' % (comment, lines, total, tail)
put('job_check', 'sample', check(0, NEW_RATES, paragon))
put('job_check', 'sample_old_set', check(1, NEW_RATES, paragon))
put('job_check', 'sample_older_rates', check(0, OLD_DEFAULT_RATES, paragon))
put('job_check', 'refused_rate', check(0, bytes([10, 11, 12, 13, 14, 9, 6]), paragon))
put('job_check', 'iso_8859_2', check(0, NEW_RATES, job(sale('POSITION01', 'Śliwki', vat='8') + sale('POSITION02', 'Woda Źródlana', '2', '1.50', '3.00'), '6.20').encode('iso-8859-2')))
put('job_check', 'unprintable', check(0, NEW_RATES, job(sale('POSITION01', '„Chleb” – 1 € Čapek'))))
put('job_check', 'three_commas', check(0, NEW_RATES, job(sale('POSITION01', 'Chleb', '1,5', '3,20', '4,80'), '4.80')))
put('job_check', 'comma_total', check(0, NEW_RATES, job(sale('POSITION01', 'Chleb') + sale('POSITION02', 'Bułka', '5', '0.71', '3.55', '8'), '6,75')))
put('job_check', 'identifier_and_code', check(0, NEW_RATES, job(sale('POSITION01', 'Chleb', vat='2.3e1'), comment='K2/2026/000123', tail='')))
put('job_check', 'order_and_repeats', check(0, NEW_RATES, job(sale('POSITION1', 'A') + sale('POSITION10', 'B') + sale('Position2', 'C') + sale('POSITION3', 'D') + '[position1]\r\nVAT=0\r\n' + sale('POSITION4', 'E') + 'DESCR=F\r\n', '9.60')))
put('job_check', 'bytes', check(0, NEW_RATES, b'\xef\xbb\xbf[HEADER]\r\nCOMMENT 1=Paragon 1\x00x\r\n[POSITION01]\r\nVAT=23\r\nDESCR=Mas\xc5\x82o\r\nPRICE=1\r\nQUANT=1\r\nVALUE=1\r\nINDEX=' + b'7' * 2100 + b'\r\n[FOOTER]\r\nTOTAL=1\r\n'))
put('job_check', 'utf16', check(0, NEW_RATES, b'\xff\xfe[\x00H\x00]\x00'))
