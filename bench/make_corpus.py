#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes a reproducible corpus of romanised Tibetan for the benchmark.

    make_corpus.py OUTPUT MEGABYTES

The text is built from a few hundred real words and syllables, drawn with a fixed seed and
weighted so that particles and common words come up most often, as they do in real texts.
Lines are of ordinary length (about 40 to 110 bytes, LF line ends), with a shad at phrase
ends; about one line in 400 is a long paragraph of 2 to 12 kB. Sanskrit (mantras, stacked
letters with "+", retroflex capitals) is about one word in 40, and a misspelt syllable
about one in 2500, so that the converter's reports take their realistic small share.

Only random.random() and random.choices() are used: their sequences for a given seed have
stayed the same across Python 3 releases, so the corpus is the same on every machine (the
benchmark checks it against a recorded checksum).
"""

import random
import sys

SEED = 20240611

# Particles and grammatical syllables: the most frequent words of any Tibetan text.
PARTICLES = """
kyi gyi gi 'i yi kyis gyis gis 'is yis kyang yang 'ang dang la na nas las du tu su ru
ni ste te de go ngo do no bo mo 'o ro lo so to pa ba po ma yin red min med 'dug yod ces
zhes pa'i ba'i po'i mo'i ma'i cing zhing shing cig zhig shig kun gang ci ji 'di 'de
""".split()

# Ordinary words and syllables of religious and everyday prose, one or more syllables each.
WORDS = """
sangs_rgyas chos dge_'dun bla_ma rin_po_che bkra_shis bde_legs thugs_rje snying_rje
byang_chub sems_dpa' sems_can 'gro_ba 'khor_ba mya_ngan_las_'das_pa rdo_rje theg_pa
chen_po dkon_mchog gsum skyabs_su_mchi'o ye_shes rang_bzhin stong_pa_nyid bden_pa gnyis
lam_rim ston_pa thub_pa 'phags_pa yul rgyal_po rgyal_ba dpal_ldan 'od_zer gser mdog rta
mgo sgra bsgrubs brgyad bcu gcig bzhi lnga drug bdun dgu brgya stong khri 'bum lo zla_ba
nyi_ma dus tshe srog lus ngag yid mig rna sna lce snang_ba sgom_pa lta_ba spyod_pa
'bras_bu rgyu rkyen dge_ba mi_dge_ba sdig_pa bsod_nams dbang_po rtsa_ba dkyil_'khor
mchod_rten gtor_ma bsam_gtan shes_rab thabs mkhas_pa blo_gros mkhyen_brtse
'jam_dpal_dbyangs spyan_ras_gzigs phyag_na_rdo_rje sgrol_ma tshe_dpag_med 'od_dpag_med
sman_bla mi_la_ras_pa mar_pa sa_skya dge_lugs rnying_ma bka'_brgyud bka'_'gyur
bstan_'gyur mdo rgyud sngags bstan_bcos grub_mtha' tshad_ma dbu_ma phar_phyin 'dul_ba
mngon_pa rgyal_tshab tsong_kha_pa klong_chen rab_'byams dpe_cha gsung_'bum bsdus_pa
rnam_thar rnam_par_dag_pa rnam_shes phung_po khams skye_mched rten_'brel bod bod_yig
skad yig gzhung sprul_sku sku gsung thugs yon_tan 'phrin_las bdag khyed nga kho rnams
tsho cag ji_ltar de_ltar sus thams_cad rtag mi_rtag sdug_bsngal bde_ba dga' skyid sems
dran_pa shes_bzhin bag_yod tshul_khrims bzod_pa brtson_'grus zhi_gnas lhag_mthong
gdams_ngag man_ngag dam_pa rje_btsun slob_dpon mkhan_po dge_slong dge_tshul btsun_pa
grwa_pa dgon_pa gling ri chu me rlung nam_mkha' sa me_tog 'bru zas gos gnas khang_pa
sgo lha klu gnod_sbyin bdud srin_po mi bu bu_mo pha jo_bo rgan gzhon_nu dkar_po nag_po
dmar_po ser_po sngon_po ljang_khu chung_ba mang_po nyung_ba bzang_po ngan_pa legs
nyes_pa 'khrul_pa rtogs_pa go_ba mthong_ba thos_pa bsam_pa bsgom_pa sgrub_pa byed_pa
bya_ba byas bgyis mdzad gsol_ba zhu_ba smras bshad 'chad bstan 'gro 'ong phyin song yong
bzhugs gshegs skyes 'chi shi tshe_'das dbugs rnam_pa bdag_nyid rang gzhan ngo_bo
mtshan_nyid ming don tshig yi_ge dpe glegs_bam brda sprod dag_yig dkar_chag mchan
'grel_pa 'phreng_ba rgya_mtsho gangs_can ljongs lho byang shar nub dbus gtsang a_mdo
lha_sa bsam_yas rwa_sgreng 'bri_gung stag_lung karma_pa zhwa_dmar pan_chen ta_la'i
skyabs_mgon rgyal_dbang mdzod dpyad brtag dpyod bsdu 'dus rdzogs_chen phyag_chen
lam_'bras gcod zhi_byed bskyed_rim rdzogs_rim rtsa_rlung thig_le gtum_mo 'pho_ba bar_do
sgyu_lus 'od_gsal rmi_lam g.yas g.yon g.yu g.yag g.yang gnyen_po bsngo_ba smon_lam
phyag_'tshal mchod_pa bstod_pa 'dod_chags zhe_sdang gti_mug nga_rgyal phrag_dog
snyigs_ma bskal_pa 'jig_rten khams_gsum 'dod_khams gzugs_khams gzugs_med dbang_phyug
brgya_byin tshangs_pa lha_mo mkha'_'gro dpa'_bo chos_skyong srung_ma bka'_drin
drin_can mgon_po phyogs_bcu dus_gsum bde_gshegs rigs_kyi_bu gnas_lugs 'khrul_snang
bsnyen_bkur rim_gro zhabs_tog dge_bshes rab_'byung gter_ma gter_ston dbon_po sras
yab_yum ston_mchog rje_rin_po_che dus_'khor bde_mchog gsang_'dus 'jigs_byed
"""
WORDS = [w.replace("_", " ") for w in WORDS.split()]

# Sanskrit in the romanisation: mantras and names with stacked letters ("pad+me"), the
# retroflex capitals (N, T, D, Sh) and long vowels, anusvara M and visarga H.
SANSKRIT = """
oM oM_ma_Ni_pad+me_hUM oM_AH_hUM hUM hrIH swA_hA badz+ra gu_ru pad+ma sid+dhi bud+dha
dharma saM_gha k+Sha shrI tA_re tut+tA_re tu_re maN+Dala bai_DUrya rat+na sat+twa
a_ra_pa_tsa_na_dhIH ga_te_ga_te_pA_ra_ga_te_pA_ra_saM_ga_te_bo_dhi_swA_hA sar+ba
bha_ga_wAn ta_thA_ga_ta na_mo shAkya_mu_ne sha_ri'i_bu A_nan+da dz+nyA_na mang+ga_laM
r-i_Shi oM_badz+ra_sat+twa_hUM aSh+Ta kSha_ya Sha_Ta tsit+ta bi_dyA bhU_mi
"""
SANSKRIT = [w.replace("_", " ") for w in SANSKRIT.split()]

# Typing slips and foreign words that break the spelling rules and are reported.
MISSPELT = "rgays sangsr chso dgne phaT lam_rimg thmas tibetan english kkhor".split()
MISSPELT = [w.replace("_", " ") for w in MISSPELT]

VOCABULARY = PARTICLES + WORDS + SANSKRIT + MISSPELT
WEIGHTS = ([24.0] * len(PARTICLES) + [2.5] * len(WORDS) + [1.6] * len(SANSKRIT) +
           [0.1] * len(MISSPELT))

# Each word also with a shad after it, which closes a phrase ("sangs rgyas/ chos") about
# one time in eight. Drawing from the doubled list costs one call per line, not per word.
SHAD = 0.12
CHOICES = VOCABULARY + [w + "/" for w in VOCABULARY]
CUMULATIVE = []
_total = 0.0
for _w in [w * (1 - SHAD) for w in WEIGHTS] + [w * SHAD for w in WEIGHTS]:
    _total += _w
    CUMULATIVE.append(_total)
MEAN_WORD = sum(w * (len(v) + 1) for v, w in zip(VOCABULARY, WEIGHTS)) / sum(WEIGHTS)


def make_line(rng, target):
    count = max(1, round(target / MEAN_WORD))
    line = " ".join(rng.choices(CHOICES, cum_weights=CUMULATIVE, k=count))
    end = rng.random()
    if line.endswith("/"):
        if end < 0.2:
            line += "/"  # a double shad at the end of a section
    elif end < 0.6:
        line += "/"
    return line


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_corpus.py OUTPUT MEGABYTES")
    output, size = sys.argv[1], int(float(sys.argv[2]) * 1_000_000)
    rng = random.Random(SEED)
    written = 0
    chunk = []
    with open(output, "w", encoding="ascii", newline="\n") as out:
        while written < size:
            if rng.random() < 0.0025:
                target = 2000 + int(rng.random() * 10000)
            else:
                target = 40 + int(rng.random() * 70)
            line = make_line(rng, target) + "\n"
            if written + len(line) > size:
                line = line[: size - written - 1] + "\n"
            chunk.append(line)
            written += len(line)
            if len(chunk) >= 4096:
                out.write("".join(chunk))
                chunk.clear()
        out.write("".join(chunk))


if __name__ == "__main__":
    main()
