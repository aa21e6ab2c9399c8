;; The voice of the spoken prompts: Festival reads the text (words, stresses, phrasing) for its
;; US English HTS voice, and hts_engine, the voice's own vocoder, speaks it with settings that
;; Festival's built-in copy of it ignores.
(voice_cmu_us_slt_arctic_hts)
(lex.add.entry '("hmm" nil (((hh m) 1))))
(lex.add.entry '("glimmerpop" n (((g l ih) 1) ((m er) 0) ((p aa p) 2))))

;; A little slower than the voice reads the news (-r); its all-pass constant a little above
;; the 0.45 it was trained with (-a) puts the formants some 7 percent lower, a warmer and
;; rounder voice whose "ch", "sh" and vowels stay apart; a light postfilter (-b) takes the
;; haze off the spectrum without the buzz a strong one adds.
(set! vocoder_options '("-r" "0.95" "-a" "0.49" "-b" "0.1"))

(define (voice.write_script text label_file options_file)
  "Writes the context labels of text to label_file, and the vocoder's options, its voice
model first, one a line, to options_file."
  ;; Utterance does not evaluate its arguments, so the text goes in through eval.
  (let ((utt (utt.synth (eval (list 'Utterance 'Text text))))
        (fd (fopen label_file "w")))
    (mapcar (lambda (l) (format fd "%s\n" l)) (hts_dump_feats_string_list utt hts_feats_list))
    (fclose fd)
    (set! fd (fopen options_file "w"))
    (mapcar (lambda (o) (format fd "%s\n" o))
            (append (assoc "-m" hts_engine_params) vocoder_options))
    (fclose fd)))
